; The Windows installer of Quillmate: quillmate.exe, qmdict.exe and windowsh.qmd in
; Program Files\Quillmate, a Start-menu shortcut, and an uninstaller listed in Apps.
; Built by the Windows build's target "installer" (programs/CMakeLists.txt):
;   makensis -DBUILD_DIR=... -DVERSION=... -DOUTFILE=... quillmate.nsi
; The user's own files in %APPDATA%\Quillmate stay when the program is uninstalled.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef BUILD_DIR
  !error "BUILD_DIR must name the Windows build"
!endif
!ifndef VERSION
  !define VERSION "0.1"
!endif
!ifndef OUTFILE
  !define OUTFILE "Quillmate-Setup.exe"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmate"

Name "Quillmate ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillmate"
InstallDirRegKey HKLM "Software\Quillmate" "InstallDir"
RequestExecutionLevel admin
Icon "${BUILD_DIR}\quillmate.ico"
UninstallIcon "${BUILD_DIR}\quillmate.ico"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quillmate"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\quillmate.exe"
  File "${BUILD_DIR}\qmdict.exe"
  File "${BUILD_DIR}\windowsh.qmd"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\Quillmate.lnk" "$INSTDIR\quillmate.exe"
  WriteRegStr HKLM "Software\Quillmate" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillmate"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmate.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\Quillmate.lnk"
  Delete "$INSTDIR\quillmate.exe"
  Delete "$INSTDIR\qmdict.exe"
  Delete "$INSTDIR\windowsh.qmd"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Quillmate"
SectionEnd

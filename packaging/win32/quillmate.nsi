; The Windows installer of Quillmate: quillmate.exe, qmdict.exe and windowsh.qmd for the user
; who installs it (in %LOCALAPPDATA%\Programs\Quillmate, no administrator needed), a
; Start-menu shortcut, the choice to start Quillmate at sign-in, and an uninstaller listed in
; Apps. A Quillmate that runs is asked to end (it saves its word list) before its files are
; replaced or removed.
; Built by the Windows build's target "installer" (programs/CMakeLists.txt):
;   makensis -DBUILD_DIR=... -DVERSION=... -DOUTFILE=... quillmate.nsi
; Silently: Quillmate-Setup.exe /S [/AUTOSTART]; the uninstaller: uninstall.exe /S.
; The user's own files in %APPDATA%\Quillmate stay when the program is uninstalled.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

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
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Quillmate ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillmate"
InstallDirRegKey HKCU "Software\Quillmate" "InstallDir"
RequestExecutionLevel user
Icon "${BUILD_DIR}\quillmate.ico"
UninstallIcon "${BUILD_DIR}\quillmate.ico"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Asks a running Quillmate to end as at the end of the session (it saves its word list and
; lets go of its hook), and waits up to 10 s for its process to end, so that its exe is free.
; Leaves 1 in $R9 when it still runs.
!macro EndRunningQuillmate un
Function ${un}EndRunningQuillmate
  StrCpy $R9 0
  FindWindow $R0 "QuillmateMain"
  ${If} $R0 == 0
    Return
  ${EndIf}
  System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R3)'
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i R3) p .R4'   ; SYNCHRONIZE
  System::Call 'user32::RegisterWindowMessageW(w "QuillmateQuitRequest") i .R1'
  SendMessage $R0 $R1 0 0 /TIMEOUT=5000
  ${If} $R4 == 0
    StrCpy $R9 1
    Return
  ${EndIf}
  System::Call 'kernel32::WaitForSingleObject(p R4, i 10000) i .R5'
  System::Call 'kernel32::CloseHandle(p R4)'
  ${If} $R5 != 0
    StrCpy $R9 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro EndRunningQuillmate ""
!insertmacro EndRunningQuillmate "un."

Section "Quillmate" SectionProgram
  SectionIn RO
  SetRegView 64
  Call EndRunningQuillmate
  ${If} $R9 == 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "Quillmate is still running. Close it, then run the installer again." /SD IDOK
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\quillmate.exe"
  File "${BUILD_DIR}\qmdict.exe"
  File "${BUILD_DIR}\windowsh.qmd"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext current
  CreateShortcut "$SMPROGRAMS\Quillmate.lnk" "$INSTDIR\quillmate.exe"
  WriteRegStr HKCU "Software\Quillmate" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillmate"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quillmate developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmate.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; An earlier choice to start at sign-in goes unless it is made again.
  DeleteRegValue HKCU "${RUN_KEY}" "Quillmate"
SectionEnd

Section /o "Start Quillmate when I sign in" SectionAutostart
  WriteRegStr HKCU "${RUN_KEY}" "Quillmate" '"$INSTDIR\quillmate.exe"'
SectionEnd

Function .onInit
  ; /AUTOSTART on the command line (for a silent install) makes the choice.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AUTOSTART" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionAutostart}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 64
  Call un.EndRunningQuillmate
  ${If} $R9 == 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "Quillmate is still running. Close it, then uninstall it again." /SD IDOK
    Abort
  ${EndIf}
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quillmate.lnk"
  Delete "$INSTDIR\quillmate.exe"
  Delete "$INSTDIR\qmdict.exe"
  Delete "$INSTDIR\windowsh.qmd"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegValue HKCU "${RUN_KEY}" "Quillmate"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Quillmate"
SectionEnd

# windowsh.qmd, the dictionary that the Programming Windows option merges in: built from the
# identifier list windowsh_words.txt (one per line) by harvesting it with qmdict, and placed
# beside the programs in the build tree, and in share/quillmate/ on install. Included by programs/CMakeLists.txt.
if(NOT TARGET qmdict)
  message(STATUS "qmdict not built: windowsh.qmd skipped")
  return()
endif()
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "qmdict cannot run here (no emulator): windowsh.qmd skipped")
  return()
endif()

set(QM_WINDOWSH_WORDS ${CMAKE_CURRENT_LIST_DIR}/windowsh_words.txt)
set(QM_WINDOWSH_QMD ${PROJECT_BINARY_DIR}/windowsh.qmd)

# qmdict add merges into an existing file, so the dictionary is built afresh under a
# temporary name and moved into place only when the build of it succeeded.
add_custom_command(
  OUTPUT ${QM_WINDOWSH_QMD}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QM_WINDOWSH_QMD}.new
  COMMAND qmdict add --min 3 ${QM_WINDOWSH_QMD}.new ${QM_WINDOWSH_WORDS}
  COMMAND ${CMAKE_COMMAND} -E rename ${QM_WINDOWSH_QMD}.new ${QM_WINDOWSH_QMD}
  DEPENDS qmdict ${QM_WINDOWSH_WORDS}
  COMMENT "Building windowsh.qmd"
  VERBATIM)
add_custom_target(windowsh_qmd ALL DEPENDS ${QM_WINDOWSH_QMD})

include(GNUInstallDirs)
install(FILES ${QM_WINDOWSH_QMD} DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmate)

# quillmate.exe under Wine with notepad: popup and completion latency against xdotool type,
# memory and idle wakeups against notepad's. Needs the Windows build (QM_WIN32_BUILD_DIR).
# Run: build/bench/qm_wine_bench
function(qm_add_wine_bench)
  if(NOT TARGET qm_wine_end_to_end_tests)
    return()
  endif()
  find_package(X11 REQUIRED)
  add_executable(qm_wine_bench ${PROJECT_SOURCE_DIR}/bench/wine_latency_bench.cpp)
  target_link_libraries(qm_wine_bench PRIVATE qm_wine_session X11::Xtst)
  set_target_properties(qm_wine_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qm_add_wine_bench)

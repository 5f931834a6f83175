# The Wayland input method's latencies in a headless sway, beside a minimal input method
# built into the bench. Defined once the programs exist (at the end of the top directory).
# Run: build/bench/qm_wayland_bench
function(qm_add_wayland_bench)
  if(NOT TARGET quillmate-wayland OR NOT TARGET qm_wayland_test_support OR NOT TARGET qmdict)
    return()
  endif()
  add_executable(qm_wayland_bench ${PROJECT_SOURCE_DIR}/bench/wayland_latency_bench.cpp
                 ${PROJECT_SOURCE_DIR}/tests/wayland/quillmate_session.cpp)
  target_link_libraries(qm_wayland_bench PRIVATE qm_wayland_test_support)
  target_compile_definitions(qm_wayland_bench PRIVATE QM_QUILLMATE_PATH="$<TARGET_FILE:quillmate>"
                             QM_QMDICT_PATH="$<TARGET_FILE:qmdict>"
                             QM_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/x11/lsan_suppressions.txt")
  add_dependencies(qm_wayland_bench quillmate quillmate-wayland qmdict)
  set_target_properties(qm_wayland_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qm_add_wayland_bench)

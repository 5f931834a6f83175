# quillmate's latencies on Xvfb (popup, typed completion, against xdotool type), its memory
# and idle wakeups. Defined once the program exists (at the end of the top directory).
# Run: build/bench/qm_x11_bench
function(qm_add_x11_bench)
  if(NOT TARGET quillmate OR NOT TARGET qm_x11_test_support OR NOT TARGET qmdict)
    return()
  endif()
  # The floor the bench measures quillmate against: Xlib and RECORD, nothing else.
  add_executable(qm_x11_floor ${PROJECT_SOURCE_DIR}/bench/x11_floor_client.cpp)
  target_link_libraries(qm_x11_floor PRIVATE X11::Xtst X11::X11)
  set_target_properties(qm_x11_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  add_executable(qm_x11_bench ${PROJECT_SOURCE_DIR}/bench/x11_latency_bench.cpp
                 ${PROJECT_SOURCE_DIR}/tests/x11/desktop_session.cpp)
  target_link_libraries(qm_x11_bench PRIVATE qm_x11_parts qm_x11_test_support X11::Xdamage)
  target_compile_definitions(qm_x11_bench PRIVATE QM_QUILLMATE_PATH="$<TARGET_FILE:quillmate>"
                             QM_FLOOR_PATH="$<TARGET_FILE:qm_x11_floor>"
                             QM_QMDICT_PATH="$<TARGET_FILE:qmdict>"
                             QM_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/x11/lsan_suppressions.txt")
  add_dependencies(qm_x11_bench quillmate qmdict qm_x11_floor)
  set_target_properties(qm_x11_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qm_add_x11_bench)

# Typing a real text through the popup at 100, 20 and 5 ms a key: damaged characters, focus
# changes and added latency per key against the same typing without quillmate.
# Run: build/bench/qm_x11_typing_bench
function(qm_add_x11_typing_bench)
  if(NOT TARGET quillmate OR NOT TARGET qm_x11_test_support OR NOT TARGET qmdict)
    return()
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/tests/x11)
  add_executable(qm_x11_typing_bench ${PROJECT_SOURCE_DIR}/bench/x11_typing_bench.cpp
                 ${dir}/desktop_session.cpp ${dir}/typing_plan.cpp)
  target_link_libraries(qm_x11_typing_bench PRIVATE qm_x11_parts qm_x11_test_support)
  target_compile_definitions(qm_x11_typing_bench PRIVATE QM_QUILLMATE_PATH="$<TARGET_FILE:quillmate>"
                             QM_QMDICT_PATH="$<TARGET_FILE:qmdict>"
                             QM_LSAN_SUPPRESSIONS="${dir}/lsan_suppressions.txt")
  add_dependencies(qm_x11_typing_bench quillmate qmdict)
  set_target_properties(qm_x11_typing_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qm_add_x11_typing_bench)

# The input method's latencies under a private IBus daemon on Xvfb, beside a minimal engine
# built into the bench. Run: build/bench/qm_ibus_bench
function(qm_add_ibus_bench)
  if(NOT TARGET qm_ibus_test_support)
    return()
  endif()
  add_executable(qm_ibus_bench ${PROJECT_SOURCE_DIR}/bench/ibus_latency_bench.cpp)
  target_link_libraries(qm_ibus_bench PRIVATE qm_ibus_test_support)
  add_dependencies(qm_ibus_bench quillmate-ibus qmdict)
  set_target_properties(qm_ibus_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qm_add_ibus_bench)

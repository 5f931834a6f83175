# Keys per second through the keyboard hook on the simulated desktop, for a key of an
# application that is not assisted and of one that is, with a full word list, against a hook
# that only passes the key on, measured in the same run. Run: build/bench/qm_assist_bench
if(TARGET qm_platform_sim)
  add_executable(qm_assist_bench ${CMAKE_CURRENT_LIST_DIR}/assist_hook_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bench_word_list.cpp)
  target_link_libraries(qm_assist_bench PRIVATE qm_assist qm_platform_sim benchmark::benchmark)
endif()

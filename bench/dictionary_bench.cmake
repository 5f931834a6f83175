# Dictionary-file benchmarks. Run: build/bench/dictionary_harvest_bench (harvesting MB/s
# against `tr | sort -u` on the same ~50 MB text) and build/bench/dictionary_merge_bench
# (merge and subtract of two full word lists, time per operation, against std::set_union).
add_executable(dictionary_harvest_bench ${CMAKE_CURRENT_LIST_DIR}/dictionary_harvest_bench.cpp)
target_link_libraries(dictionary_harvest_bench PRIVATE qm_dictionary)
add_executable(dictionary_merge_bench ${CMAKE_CURRENT_LIST_DIR}/dictionary_merge_bench.cpp)
target_link_libraries(dictionary_merge_bench PRIVATE qm_dictionary benchmark::benchmark)

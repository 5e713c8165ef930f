# Brontal: generators, arithmetic, rescaling and control-point reduction over
# a full 524288-sample memory, each beside a plain loop doing the same work.
if(TARGET Brontal)
  ondrel_add_benchmark(wave_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wave_bench.cpp LIBS Brontal ondrel_platform)
endif()

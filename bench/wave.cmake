# Brontal: generators, arithmetic, rescaling and control-point reduction over
# a full 524288-sample memory, each beside a plain loop doing the same work.
ondrel_add_benchmark(wave_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wave_bench.cpp LIBS Brontal ondrel_platform)

# Drawing a whole memory into a 1000-pixel picture through the Qt filler,
# beside a bare min/max pass over the same samples.
if(ONDREL_GUI)
  ondrel_add_benchmark(wave_draw_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wave_draw_bench.cpp
                       LIBS Brontal ondrel_drawctx_qt)
endif()

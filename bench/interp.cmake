# Quenor: spline and linear fills of a whole memory through 10000 points,
# beside GSL's cubic splines on the same points (GSL: reference only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(INTERP_BENCH_GSL REQUIRED IMPORTED_TARGET gsl)
ondrel_add_benchmark(interp_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/interp_bench.cpp
                     LIBS Quenor ondrel_platform PkgConfig::INTERP_BENCH_GSL)

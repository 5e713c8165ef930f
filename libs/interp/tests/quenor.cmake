# GSL serves only as an independent reference in the tests; Brontal reduces
# the waves that the round-trip tests fill again.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUENOR_GSL REQUIRED IMPORTED_TARGET gsl)
file(GLOB quenor_tests CONFIGURE_DEPENDS tests/*_test.cpp)
ondrel_add_gtest(quenor_test SOURCES ${quenor_tests} LIBS Quenor ondrel_platform Brontal PkgConfig::QUENOR_GSL)

ondrel_add_gtest(scopeimport_test
  SOURCES tests/scope_headers_test.cpp tests/import_test.cpp
  LIBS scopeimport_headers ondrel_pluginhost)
add_dependencies(scopeimport_test Tamrel Tamrex)

ondrel_add_gtest(tamrel_exports_test
  SOURCES tests/plugin_exports_test.cpp src/plugin_exports.cpp src/isf_format.cpp
  LIBS scopeimport_headers)

# Fuzz targets of the wave file library and the oscilloscope import.
set(wavefile_fuzz_dir ${CMAKE_CURRENT_LIST_DIR}/wavefile)
ondrel_add_fuzz_target(wavefile_binary SOURCES ${wavefile_fuzz_dir}/binary_fuzz.cpp LIBS Pardune)
ondrel_add_fuzz_target(wavefile_text SOURCES ${wavefile_fuzz_dir}/text_wave_fuzz.cpp LIBS Pardune)
ondrel_add_fuzz_target(wavefile_cliptext SOURCES ${wavefile_fuzz_dir}/cliptext_fuzz.cpp LIBS Pardune)
ondrel_add_fuzz_target(wavefile_exprlist SOURCES ${wavefile_fuzz_dir}/exprlist_fuzz.cpp LIBS Pardune)
ondrel_add_fuzz_target(wavefile_scope_header SOURCES ${wavefile_fuzz_dir}/scope_header_fuzz.cpp
  LIBS scopeimport_headers)
set(scope_plugin_src ${PROJECT_SOURCE_DIR}/plugins/scopeimport/src)
ondrel_add_fuzz_target(wavefile_isf SOURCES ${wavefile_fuzz_dir}/scope_plugin_fuzz.cpp
  ${scope_plugin_src}/plugin_exports.cpp ${scope_plugin_src}/isf_format.cpp LIBS scopeimport_headers)
ondrel_add_fuzz_target(wavefile_wfm SOURCES ${wavefile_fuzz_dir}/scope_plugin_fuzz.cpp
  ${scope_plugin_src}/plugin_exports.cpp ${scope_plugin_src}/wfm_format.cpp LIBS scopeimport_headers)

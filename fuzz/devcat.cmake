# The model-file reader and every query over what it builds.
ondrel_add_fuzz_target(devcat_model_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devcat_model_reader.cpp
  LIBS dravik_internals)

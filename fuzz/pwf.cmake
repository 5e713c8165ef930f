# The parameter-variable waveform tool: pwf.fnc, .pwf files and the
# expression builder with the evaluator. Links the program's libraries (a
# GUI-enabled tree) rather than compiling their sources again.
if(TARGET ondrel_create)
  ondrel_add_fuzz_target(pwf_definitions
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pwf/definitions_fuzz.cpp LIBS ondrel_create ondrel_core)
  ondrel_add_fuzz_target(pwf_parameter_file
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pwf/parameter_file_fuzz.cpp LIBS ondrel_create ondrel_core)
  ondrel_add_fuzz_target(pwf_builder
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pwf/builder_fuzz.cpp LIBS ondrel_create ondrel_core)
endif()

# The parameter-variable waveform tool: pwf.fnc, .pwf files and the
# expression builder with the evaluator. Built from the tool's sources and
# the core helpers they use, which need only Qt Core, so the targets run
# without a QApplication and also in a build without the program.
if(NOT TARGET Qt6::Core)
  find_package(Qt6 QUIET COMPONENTS Core)
endif()
if(TARGET Qt6::Core AND TARGET Vellix AND TARGET Brontal)
  set(pwf_program_dir ${PROJECT_SOURCE_DIR}/program)
  set(pwf_core_sources
    ${pwf_program_dir}/core/NumberText.cpp ${pwf_program_dir}/core/Rounding.cpp
    ${pwf_program_dir}/core/TextEncoding.cpp)
  set(pwf_unit_sources
    ${pwf_program_dir}/core/UnitConv.cpp ${pwf_program_dir}/core/DeviceInfo.cpp
    ${pwf_program_dir}/core/EditorState.cpp ${pwf_program_dir}/core/EngNotation.cpp
    ${pwf_program_dir}/core/WindowSeams.cpp
    ${pwf_program_dir}/create/ExpressionText.cpp ${pwf_program_dir}/create/PwfGeneration.cpp)
  ondrel_add_fuzz_target(pwf_definitions
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pwf/definitions_fuzz.cpp
            ${pwf_program_dir}/create/PwfDefinitions.cpp ${pwf_core_sources}
    LIBS Qt6::Core ondrel_regularfile ondrel_savefile)
  ondrel_add_fuzz_target(pwf_parameter_file
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pwf/parameter_file_fuzz.cpp
            ${pwf_program_dir}/create/PwfFile.cpp ${pwf_program_dir}/create/PwfDefinitions.cpp ${pwf_core_sources}
    LIBS Qt6::Core ondrel_regularfile ondrel_savefile)
  ondrel_add_fuzz_target(pwf_builder
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pwf/builder_fuzz.cpp
            ${pwf_program_dir}/create/PwfDefinitions.cpp ${pwf_core_sources} ${pwf_unit_sources}
    LIBS Qt6::Core Vellix Brontal ondrel_platform ondrel_regularfile ondrel_savefile)
  foreach(target pwf_definitions pwf_parameter_file pwf_builder)
    foreach(t ${target} ${target}_replay)
      if(TARGET ${t})
        target_include_directories(${t} PRIVATE ${pwf_program_dir} ${pwf_program_dir}/create
                                                ${PROJECT_SOURCE_DIR}/libs/devcat/include)
      endif()
    endforeach()
  endforeach()
endif()

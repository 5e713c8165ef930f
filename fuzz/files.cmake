# Fuzz targets of the program's file loads: a binary wave file and a
# system-setup file of any content through the same checks the File menu
# uses, with the shipped model catalogue loaded.
if(TARGET ondrel_files)
  set(files_fuzz_dir ${CMAKE_CURRENT_LIST_DIR}/files)
  ondrel_add_fuzz_target(files_wdb_load SOURCES ${files_fuzz_dir}/wdb_load_fuzz.cpp ${files_fuzz_dir}/program_state.h
    LIBS ondrel_files)
  ondrel_add_fuzz_target(files_ocb_load SOURCES ${files_fuzz_dir}/ocb_load_fuzz.cpp ${files_fuzz_dir}/program_state.h
    LIBS ondrel_files)
  ondrel_fuzz_programs(programs files_wdb_load files_ocb_load)
  foreach(target IN LISTS programs)
    target_compile_definitions(${target} PRIVATE ONDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endforeach()
endif()

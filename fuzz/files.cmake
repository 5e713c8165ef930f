# Fuzz targets of the program's file loads: a binary wave file and a
# system-setup file of any content through the same checks the File menu
# uses, with the shipped model catalogue loaded.
if(TARGET ondrel_files)
  set(files_fuzz_dir ${CMAKE_CURRENT_LIST_DIR}/files)
  ondrel_add_fuzz_target(files_wdb_load SOURCES ${files_fuzz_dir}/wdb_load_fuzz.cpp ${files_fuzz_dir}/program_state.h
    LIBS ondrel_files)
  ondrel_add_fuzz_target(files_ocb_load SOURCES ${files_fuzz_dir}/ocb_load_fuzz.cpp ${files_fuzz_dir}/program_state.h
    LIBS ondrel_files)
  foreach(target files_wdb_load files_wdb_load_replay files_ocb_load files_ocb_load_replay)
    if(TARGET ${target})
      target_compile_definitions(${target} PRIVATE ONDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    endif()
  endforeach()
endif()

# The waveform transfer: the data block of a whole 524288-point memory beside
# a plain loop doing the same division, rounding and byte order; and a whole
# own-model transfer of that memory over the fake VISA and NI-488.2 libraries
# with the waits accelerated.
if(TARGET ondrel_transfer)
  ondrel_add_benchmark(transfer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp LIBS ondrel_transfer)
endif()
if(TARGET ondrel_transfer AND TARGET ondrel_fake_visa AND TARGET ondrel_fake_ni488)
  ondrel_add_benchmark(transfer_bus_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer_bus_bench.cpp
                       LIBS ondrel_transfer ondrel_generator_model)
  target_compile_definitions(transfer_bus_bench PRIVATE
    ONDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ONDREL_FAKE_VISA="$<TARGET_FILE:ondrel_fake_visa>"
    ONDREL_FAKE_NI488="$<TARGET_FILE:ondrel_fake_ni488>")
  add_dependencies(transfer_bus_bench ondrel_fake_visa ondrel_fake_ni488)
endif()

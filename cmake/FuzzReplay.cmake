# Runs a libFuzzer program once on every saved input of its corpus and on an
# empty input, as the plain replay program does in builds without libFuzzer:
#   cmake -DFUZZER=program -DCORPUS=folder -DWORK=folder -P FuzzReplay.cmake
# The inputs are named one by one, so libFuzzer only runs them: given a
# folder it would fuzz and add inputs to it. A crash input lands in WORK.
file(GLOB_RECURSE inputs LIST_DIRECTORIES false "${CORPUS}/*")
list(SORT inputs)
file(MAKE_DIRECTORY "${WORK}")
set(empty "${WORK}/empty-input")
file(WRITE "${empty}" "")
execute_process(COMMAND "${FUZZER}" -runs=1 "-artifact_prefix=${WORK}/" "${empty}" ${inputs}
                RESULT_VARIABLE result)
list(LENGTH inputs count)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}) on the saved inputs in ${CORPUS}")
endif()
message(STATUS "replayed ${count} saved inputs")

# Runs emfplay on INPUT and checks its exit code (EXPECT) and, on success, that OUTPUT is a
# PNG file. A crash gives a non-numeric result and fails either way.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${EMFPLAY} ${INPUT} ${OUTPUT} RESULT_VARIABLE result
                ERROR_VARIABLE err)
if(NOT "${result}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "emfplay exited with '${result}', expected ${EXPECT}: ${err}")
endif()
if(EXPECT EQUAL 0)
  if(NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "emfplay wrote no ${OUTPUT}")
  endif()
  file(READ ${OUTPUT} magic LIMIT 8 HEX)
  if(NOT magic STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUTPUT} is not a PNG file")
  endif()
elseif(EXISTS ${OUTPUT})
  message(FATAL_ERROR "emfplay wrote ${OUTPUT} for a refused picture")
endif()

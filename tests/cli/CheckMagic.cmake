# Checks that FILE exists and begins with the bytes MAGIC (lower-case hex).
file(READ "${FILE}" header LIMIT 16 HEX)
if(NOT header MATCHES "^${MAGIC}")
  message(FATAL_ERROR "${FILE} does not begin with ${MAGIC}")
endif()

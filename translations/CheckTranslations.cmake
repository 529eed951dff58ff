# Brings a copy of each .ts file up to date with the code and the layouts and
# fails when any text in it has no finished translation. Run by CTest (see
# CMakeLists.txt for the variables).
include(${LAYOUT_TEXTS})
set(failed 0)
file(MAKE_DIRECTORY ${WORK})
foreach(ts ${TS_FILES})
  get_filename_component(name ${ts} NAME)
  file(COPY_FILE ${ts} ${WORK}/${name})
  execute_process(COMMAND ${LUPDATE} ${LUPDATE_ARGS} -ts ${WORK}/${name}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "lupdate failed for ${name}:\n${output}")
    set(failed 1)
    continue()
  endif()
  file(READ ${WORK}/${name} xml)
  # One <message> at a time: its source, and whether its translation is done.
  string(REGEX MATCHALL "<message>([^<]|<[^/]|</[^m])*</message>" messages "${xml}")
  set(missing)
  foreach(message ${messages})
    if(message MATCHES "type=\"unfinished\"" OR message MATCHES "<translation[^>]*/>"
       OR message MATCHES "<translation[^>]*></translation>")
      string(REGEX REPLACE ".*<source>(.*)</source>.*" "\\1" source "${message}")
      string(APPEND missing "  ${source}\n")
    endif()
  endforeach()
  if(missing)
    message(SEND_ERROR "${name}: texts without a finished translation "
      "(build the target kestrune_lupdate and translate them):\n${missing}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "translations incomplete")
endif()
message(STATUS "every text has a finished translation in: ${TS_FILES}")

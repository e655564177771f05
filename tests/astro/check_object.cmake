# Checks one object module with nm: it defines exactly one global symbol,
# the routine it delivers, and of the host routines it needs exactly those
# listed.  Anything else it may need comes from the mathematics library (or,
# in instrumented builds, the sanitizer runtime).
#
#   cmake -DNM=nm -DOBJECT=galeq.o -DDEFINES=astgaq_ -DHOST=astcod_,astprs_ \
#         -P check_object.cmake
foreach(var NM OBJECT DEFINES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()
if(NOT EXISTS "${OBJECT}")
  message(FATAL_ERROR "no object module ${OBJECT}")
endif()

function(symbols out)
  execute_process(COMMAND ${NM} ${ARGN} "${OBJECT}"
    OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${OBJECT}: ${err}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

symbols(defined -g --defined-only)
if(NOT "${defined}" STREQUAL "${DEFINES}")
  message(FATAL_ERROR "${OBJECT} defines [${defined}], expected [${DEFINES}]")
endif()

symbols(undefined -u)
set(host "")
foreach(name IN LISTS undefined)
  if(name MATCHES "^ast")
    list(APPEND host ${name})
  elseif(name MATCHES "^(sin|cos|sincos|tan|atan2|sqrt|fmod)$")
  elseif(name MATCHES "^__(asan|ubsan|sanitizer)_")
  elseif(name STREQUAL "_GLOBAL_OFFSET_TABLE_")
  else()
    message(FATAL_ERROR "${OBJECT} needs unexpected symbol ${name}")
  endif()
endforeach()
string(REPLACE "," ";" want "${HOST}")
list(SORT want)
if(NOT "${host}" STREQUAL "${want}")
  message(FATAL_ERROR "${OBJECT} needs host routines [${host}], expected [${want}]")
endif()
message(STATUS "${OBJECT}: defines ${defined}; host routines [${host}]")

# Checks that the dynamic symbol table of the library defines exactly the 31 kmx functions.
# Usage: cmake -DLIBRARY=<path of libkmxlink.so> -P check_exports.cmake
set(expected
  kmxAbortCall kmxAddSensor kmxCalcTimewaveFFT kmxCancelRecv kmxConnect kmxDisconnect kmxFindSensor kmxFirmwareUpdate
  kmxGetFFT kmxGetFirmwareVersion kmxGetOverall_ST kmxGetProgress kmxGetSensorComPort
  kmxGetSensorDeltaFrequency kmxGetSensorDeltaTime kmxGetSensorInterval kmxGetSensorServerID
  kmxGetTimewave kmxIsConnected kmxIsRecv kmxReadFFTTypeInfo kmxReadRS485Info
  kmxReadSystemInfoBasic kmxReadSystemInfoRegular kmxRemoveSensor kmxResetProgress
  kmxStartRecv kmxStopRecv kmxWriteFFTTypeInfo kmxWriteRS485Info kmxWriteSystemInfo)
list(LENGTH expected expected_count)
if(NOT expected_count EQUAL 31)
  message(FATAL_ERROR "the expected list holds ${expected_count} names")
endif()

find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" lines "${out}")
set(found)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ ]+)$")
    set(type ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    # Version nodes appear as absolute symbols; they are not functions of the library.
    if(type STREQUAL "A")
      continue()
    endif()
    if(NOT type STREQUAL "T")
      message(SEND_ERROR "${name} is exported as '${type}', not as a function")
    endif()
    list(APPEND found ${name})
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  set(extra ${found})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  message(FATAL_ERROR "exported symbols differ\n  not expected: ${extra}\n  missing: ${missing}")
endif()
message(STATUS "exactly the 31 kmx functions are exported")

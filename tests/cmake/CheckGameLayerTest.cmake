# cmake -DCHECK=<cmake/CheckGameLayer.cmake> -DWORK=<scratch folder> -P CheckGameLayerTest.cmake
# Runs the layer check on a small game/ tree of two layers, low below high, one case per row.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/game/low/Low.h "#pragma once\n")
file(WRITE ${WORK}/game/high/High.h "#pragma once\n")
file(WRITE ${WORK}/game/high/Sibling.h "#pragma once\n")
file(WRITE ${WORK}/game/stray/Stray.h "#pragma once\n")

set(failures 0)
# check(<name> <layer> <below> <source text> <expected exit: 0 or 1> <expected text or "">)
function(check name layer below text expect_fail expect_text)
  file(REMOVE_RECURSE ${WORK}/game/${layer}/Case.cpp)
  file(WRITE ${WORK}/game/${layer}/Case.cpp "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DLAYER=${layer} "-DBELOW=${below}"
    "-DORDER=low;high" -DSTAMP=${WORK}/${name}.checked -P ${CHECK}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  set(failed 0)
  if(NOT rc EQUAL 0)
    set(failed 1)
  endif()
  set(ok 1)
  if(NOT failed EQUAL expect_fail)
    set(ok 0)
  endif()
  if(expect_text)
    string(FIND "${err}" "${expect_text}" at)
    if(at EQUAL -1)
      set(ok 0)
    endif()
  endif()
  file(REMOVE ${WORK}/game/${layer}/Case.cpp)
  if(NOT ok)
    message(SEND_ERROR "${name}: exit ${rc}, expected failure=${expect_fail} with "
      "\"${expect_text}\"; the check said:\n${err}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

check(back_include low "" "#include \"game/high/High.h\"\n" 1
  "game/low/Case.cpp: includes game/high/High.h, but game/high is above game/low")
check(back_include_by_relative_path low "" "#include \"../high/High.h\"\n" 1
  "includes game/high/High.h, but game/high is above game/low")
check(indented_directive low "" "  #  include \"game/high/High.h\"\n" 1 "game/high is above")
check(folder_in_no_layer low "" "#include \"game/stray/Stray.h\"\n" 1
  "includes game/stray/Stray.h, which is in no layer")
check(downward_and_own_includes high "low"
  "#include \"game/low/Low.h\"\n#include \"Sibling.h\"\n#include \"game/high/High.h\"\n" 0 "")
check(commented_out_and_system_includes low ""
  "// #include \"game/high/High.h\"\n#include <game/high/High.h>\n#include \"engine/core/Debug.h\"\n"
  0 "")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer-check case(s) failed")
endif()

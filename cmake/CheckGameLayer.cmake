# cmake -DROOT=<repo> -DLAYER=<folder> -DBELOW=<folders> -DORDER=<all folders> -DSTAMP=<file>
#   -P CheckGameLayer.cmake
# Fails when a file of game/<LAYER> includes a header of a game folder that is not below it
# (game/CMakeLists.txt gives the order). Quoted includes are resolved the way the compiler does:
# next to the including file first, then from the repository root.
cmake_minimum_required(VERSION 3.25)

string(REPLACE " " ";" BELOW "${BELOW}")
string(REPLACE " " ";" ORDER "${ORDER}")
file(GLOB files ${ROOT}/game/${LAYER}/*.h ${ROOT}/game/${LAYER}/*.cpp)
set(problems "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(dir ${f} DIRECTORY)
  file(RELATIVE_PATH shown ${ROOT} ${f})
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    if(EXISTS ${dir}/${target})
      get_filename_component(resolved ${dir}/${target} ABSOLUTE)
    else()
      get_filename_component(resolved ${ROOT}/${target} ABSOLUTE)
    endif()
    file(RELATIVE_PATH rel ${ROOT} ${resolved})
    if(NOT rel MATCHES "^game/([^/]+)/")
      continue()
    endif()
    set(folder ${CMAKE_MATCH_1})
    if(folder STREQUAL LAYER OR folder IN_LIST BELOW)
      continue()
    endif()
    if(folder IN_LIST ORDER)
      list(APPEND problems "${shown}: includes ${rel}, but game/${folder} is above game/${LAYER}")
    else()
      list(APPEND problems "${shown}: includes ${rel}, which is in no layer of game/CMakeLists.txt")
    endif()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "game/${LAYER} may include only game/${LAYER} and the folders below it "
    "(${BELOW}):\n  ${text}\nMove the shared piece down, or have the folder above install a "
    "callback.")
endif()
file(WRITE ${STAMP} "ok\n")

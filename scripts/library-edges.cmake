# cmake -P scripts/library-edges.cmake: prints each library of cmake/QuorvelLibraries.cmake as
# "name folder use use ...", for scripts/check-includes.
function(quorvel_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 L "" "" "USES;THIRD_PARTY")
  string(REPLACE ";" " " uses "${L_USES}")
  message("${name} ${folder} ${uses}")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/QuorvelLibraries.cmake)

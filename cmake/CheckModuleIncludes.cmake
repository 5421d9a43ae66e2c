# Fails when a source of one module of a layer (services by default, or views) includes a
# header of a module of that layer it does not depend on (a higher one or a sibling). Run as a
# build step of each module library:
#   cmake [-DLAYER=<layer>] -DMODULE=<name> -DALLOWED=<a;b;…> -DDIR=<module folder> -DSTAMP=<file>
#         -P CheckModuleIncludes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT LAYER)
  set(LAYER services)
endif()
file(GLOB_RECURSE sources "${DIR}/*.h" "${DIR}/*.cpp")
set(violations "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${LAYER}/[A-Za-z0-9_]+/")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${LAYER}/([A-Za-z0-9_]+)/" _ "${line}")
    set(target_module "${CMAKE_MATCH_1}")
    if(NOT target_module IN_LIST ALLOWED)
      file(RELATIVE_PATH shown "${DIR}/../../.." "${source}")
      string(STRIP "${line}" line)
      string(APPEND violations "  ${shown}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(violations)
  string(REPLACE ";" ", " allowed_text "${ALLOWED}")
  message(FATAL_ERROR "${LAYER} module '${MODULE}' may include only [${allowed_text}]:\n${violations}")
endif()
file(TOUCH "${STAMP}")

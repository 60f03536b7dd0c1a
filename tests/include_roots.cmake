# Compiles two one-line sources against the include roots a library's users see (INCLUDES): a
# header of the library itself must be found, and one of a library above it (UP) must not.
# Run by CTest: cmake -DCXX=... -DINCLUDES=... -DOWN=... -DUP=... -DWORK=... -P include_roots.cmake
set(flags)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/own.cpp "#include \"${OWN}\"\n")
file(WRITE ${WORK}/up.cpp "#include \"${UP}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${WORK}/own.cpp
  RESULT_VARIABLE own ERROR_VARIABLE ownErrors)
if(NOT own EQUAL 0)
  message(FATAL_ERROR "the library's own header ${OWN} did not compile:\n${ownErrors}")
endif()
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${WORK}/up.cpp
  RESULT_VARIABLE up ERROR_VARIABLE upErrors)
if(up EQUAL 0)
  message(FATAL_ERROR "${UP}, from a library above, was found through the include roots")
endif()
if(NOT upErrors MATCHES "No such file")
  message(FATAL_ERROR "${UP} failed for another reason than not being found:\n${upErrors}")
endif()
message(STATUS "${OWN} found, ${UP} refused")

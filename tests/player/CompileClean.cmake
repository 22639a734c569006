# Compiles each script with ascompile and fails on any output (a diagnostic) or a failed compile.
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
foreach(script IN LISTS SCRIPTS)
  get_filename_component(name ${script} NAME_WE)
  execute_process(COMMAND ${ASCOMPILE} --swf-version 6 ${script} ${WORK}/compile_clean_${name}.swf
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "${script}: exit ${rc}\n${out}${err}")
  endif()
  message(STATUS "${script}: compiled without diagnostics")
endforeach()

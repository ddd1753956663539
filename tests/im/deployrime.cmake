# Deploys rime's cangjie5 schema into DIR with DEPLOYER (rime_deployer), unless DIR already holds a
# deployment newer than the installed schema. Built beside DIR and renamed, so a broken run leaves none.
set(shared /usr/share/rime-data)
if(EXISTS "${DIR}/user.yaml" AND EXISTS "${DIR}/build/cangjie5.table.bin"
   AND NOT "${shared}/cangjie5.dict.yaml" IS_NEWER_THAN "${DIR}/user.yaml"
   AND NOT "${shared}/cangjie5.schema.yaml" IS_NEWER_THAN "${DIR}/user.yaml")
  message(STATUS "rime deployment in ${DIR} is current")
  return()
endif()
set(work "${DIR}.new")
file(REMOVE_RECURSE "${work}" "${DIR}")
file(MAKE_DIRECTORY "${work}")
file(WRITE "${work}/default.custom.yaml" "patch:\n  schema_list:\n    - schema: cangjie5\n")
execute_process(COMMAND "${DEPLOYER}" --build "${work}" "${shared}" "${work}/build"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS "${work}/build/cangjie5.table.bin")
  string(LENGTH "${out}" n)
  if(n GREATER 4000)
    math(EXPR from "${n} - 4000")
    string(SUBSTRING "${out}" ${from} 4000 out)
  endif()
  message(FATAL_ERROR "rime_deployer failed (${rc}):\n${out}")
endif()
file(RENAME "${work}" "${DIR}")
message(STATUS "deployed rime's cangjie5 schema into ${DIR}")

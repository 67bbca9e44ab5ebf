# Fails when a shipped program holds code that exists for tests: the scripted dialogs, the
# save-failure switch, the stand-in users of the driven variants. Reads each program's symbols
# with nm (demangled).
#   cmake -DPROGRAMS="a;b" -P ShippedSymbols.cmake
set(test_only "ScriptedDialogs|ScopedDialogScript|storage::testing::|ForTesting|AutomatedUser|AutomatedHost")
find_program(NM nm REQUIRED)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${NM} -C ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read ${program}")
  endif()
  string(REGEX MATCHALL "[^\n]*(${test_only})[^\n]*" found "${symbols}")
  if(found)
    list(LENGTH found count)
    list(GET found 0 first)
    message(FATAL_ERROR "${program} holds ${count} symbols of test code, such as: ${first}")
  endif()
endforeach()

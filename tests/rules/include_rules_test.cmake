# SPDX-License-Identifier: BSD-2-Clause
# The rule check (include_rules.cmake) on a small tree (fixture/) whose faults are known: it
# fails, and names exactly these, each with its file and line; the includes a rule allows
# (its own folder, a neighbour by bare name, a public header, an entry's own exception)
# pass.  Run as cmake -DCHECK=include_rules.cmake -DFIXTURE=fixture -P include_rules_test.cmake.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${out}")
endif()
string(REGEX MATCHALL "[^\n]*: (includes [^,]*|no folder's rule covers it)" found "${out}")
set(expected
    "a/one.cpp:8: includes b/inner.h"
    "a/one.cpp:9: includes c/x.h"
    "d/loose.h: no folder's rule covers it")
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "expected the faults\n  ${expected_lines}\nand the check said:\n${out}")
endif()
message("the check names each fault of the fixture and no more")

# Tests of the map tool (tools/makemaps): its data-free parts always; a
# chain made around a far point where Debian's GMT data and the town package
# are installed (skipped, with what to install, elsewhere).
if(TROV_TESTS)
  add_test(NAME makemaps.parts COMMAND python3 -B ${CMAKE_SOURCE_DIR}/tools/makemaps/test_makemaps.py)
  # the tool is Python: one run, in the plain build, is enough
  if(NOT TROV_SANITIZE AND TARGET trov)
    add_test(NAME makemaps.around
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/makemaps_test.sh $<TARGET_FILE:trov>
                     ${CMAKE_SOURCE_DIR})
    set_tests_properties(makemaps.around PROPERTIES SKIP_RETURN_CODE 77
                         ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
  endif()
endif()

# One static library per subsystem folder; sources are picked up by glob so that
# adding a file never needs a CMake edit. EXCLUDE names files of the folder that belong
# elsewhere (an executable's main).
function(larkspire_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY LARKSPIRE_LIBRARIES ${name})
endfunction()

# Every Test*.cpp of the calling folder becomes one Qt Test executable registered with CTest.
# Tests named in KEYRING (file names without extension) run through
# larkspire_run_with_keyring; tests named in XVFB, which need real windows (activation,
# keyboard focus), run through larkspire_run_with_xvfb; tests named in both get both.
# Tests named in ORCA get both and the Orca screen reader (larkspire_run_with_orca).
function(larkspire_tests area)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;KEYRING;XVFB;ORCA" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Test*.cpp")
  foreach(test_source IN LISTS tests)
    get_filename_component(test_name "${test_source}" NAME_WE)
    set(target "${area}_${test_name}")
    add_executable(${target} "${test_source}")
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_DEPS})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    if(test_name IN_LIST ARG_ORCA)
      larkspire_run_with_orca(${target})
    elseif(test_name IN_LIST ARG_KEYRING AND test_name IN_LIST ARG_XVFB)
      larkspire_run_with_keyring_and_xvfb(${target})
    elseif(test_name IN_LIST ARG_KEYRING)
      larkspire_run_with_keyring(${target})
    elseif(test_name IN_LIST ARG_XVFB)
      larkspire_run_with_xvfb(${target})
    else()
      add_test(NAME ${target} COMMAND ${target})
    endif()
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LARKSPIRE_SOURCE_DIR=${PROJECT_SOURCE_DIR};LARKSPIRE_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots"
      TIMEOUT 300)
  endforeach()
endfunction()

# Registers the test executable `target` to run under a private session bus with its
# own unlocked keyring (tests/support/with-keyring.sh). Without dbus and gnome-keyring
# the test is reported as skipped, never as passed.
function(larkspire_run_with_keyring target)
  add_test(NAME ${target}
           COMMAND "${PROJECT_SOURCE_DIR}/tests/support/with-keyring.sh" $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# Registers the test executable `target` to run on a private X server
# (tests/support/with-xvfb.sh), which switches the platform from offscreen to xcb.
# Without xvfb-run the test is reported as skipped.
function(larkspire_run_with_xvfb target)
  add_test(NAME ${target}
           COMMAND "${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh" $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# Registers the test executable `target` to run on a private X server inside a private
# session bus with its own keyring: real windows and a real Secret Service together.
# Reported as skipped when either is missing.
function(larkspire_run_with_keyring_and_xvfb target)
  add_test(NAME ${target}
           COMMAND "${PROJECT_SOURCE_DIR}/tests/support/with-keyring.sh"
                   "${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh" $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# Registers the test executable `target` to run with the Orca screen reader listening:
# a private session bus with its keyring, a private X server, and on them the desktop's
# accessibility bus and Orca (tests/support/with-orca.sh). Skipped without Orca, except
# under CI (CI=true), where that fails.
function(larkspire_run_with_orca target)
  add_test(NAME ${target}
           COMMAND "${PROJECT_SOURCE_DIR}/tests/support/with-keyring.sh"
                   "${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh"
                   "${PROJECT_SOURCE_DIR}/tests/support/with-orca.sh" $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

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
# Tests that need a real part of a desktop run inside a private one, started by a wrapper
# of tests/support/: those named in KEYRING (file names without extension) under a private
# session bus and keyring (with-keyring.sh), those in XVFB, which need real windows
# (activation, keyboard focus), on a private X server (with-xvfb.sh), those in PULSE,
# which play real sound, against a private PulseAudio server with a null sink
# (with-pulseaudio.sh), and those in ORCA with the desktop's accessibility bus and the
# Orca screen reader listening (with-orca.sh; list them in KEYRING and XVFB too). A test
# in several lists gets each. A wrapper whose programs are missing reports the test as
# skipped on a developer's machine and fails it in CI. Those in MONOFACES, which lay out
# the world's monospaced text, run once per face of LARKSPIRE_MONOSPACE_FACES as the
# desktop's "monospace" (test name suffixed with the face's key), their pictures in a
# folder of the face's own; they start with LARKSPIRE_TEST_MAIN_WITH_MONOSPACE. The target
# <area>_tests builds the area's tests alone.
function(larkspire_tests area)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;KEYRING;XVFB;PULSE;ORCA;MONOFACES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Test*.cpp")
  add_custom_target(${area}_tests)
  foreach(test_source IN LISTS tests)
    get_filename_component(test_name "${test_source}" NAME_WE)
    set(target "${area}_${test_name}")
    add_executable(${target} "${test_source}")
    add_dependencies(${area}_tests ${target})
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_DEPS})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    set(wrappers "")
    foreach(part KEYRING XVFB PULSE ORCA)
      if(test_name IN_LIST ARG_${part})
        list(APPEND wrappers "${LARKSPIRE_WRAPPER_${part}}")
      endif()
    endforeach()
    set(environment "QT_QPA_PLATFORM=offscreen;LARKSPIRE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    set(runs "")
    if(test_name IN_LIST ARG_MONOFACES)
      foreach(face IN LISTS LARKSPIRE_MONOSPACE_FACES)
        string(REPLACE ":" ";" face "${face}")
        list(GET face 0 key)
        list(GET face 1 family)
        add_test(NAME ${target}_${key} COMMAND ${wrappers} $<TARGET_FILE:${target}>)
        set_tests_properties(${target}_${key} PROPERTIES ENVIRONMENT
          "${environment};LARKSPIRE_TEST_MONOSPACE=${family};LARKSPIRE_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots/monospace-${key}")
        list(APPEND runs ${target}_${key})
      endforeach()
    else()
      add_test(NAME ${target} COMMAND ${wrappers} $<TARGET_FILE:${target}>)
      set_tests_properties(${target} PROPERTIES ENVIRONMENT
        "${environment};LARKSPIRE_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots")
      list(APPEND runs ${target})
    endif()
    set_tests_properties(${runs} PROPERTIES TIMEOUT 300)
    if(LARKSPIRE_SANITIZE)
      set_tests_properties(${runs} PROPERTIES FAIL_REGULAR_EXPRESSION "${LARKSPIRE_SANITIZER_REPORTS}")
    endif()
    if(wrappers)
      set_tests_properties(${runs} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
    if(test_name IN_LIST ARG_ORCA)
      # The screen reader drops events when it falls behind; a machine busy with other
      # tests would make it lose what the test listens for.
      set_tests_properties(${runs} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()

# The first line of every report of the sanitizers. In a sanitized build a test whose
# output holds one fails, however its program ends: one that ends through endProcess
# (std::_Exit) skips ThreadSanitizer's failing exit status.
set(LARKSPIRE_SANITIZER_REPORTS
  "WARNING: ThreadSanitizer:" "ERROR: AddressSanitizer:" "ERROR: LeakSanitizer:" ": runtime error: ")

# The monospaced faces common on desktops, as key:family.
set(LARKSPIRE_MONOSPACE_FACES "dejavu:DejaVu Sans Mono" "noto:Noto Sans Mono" "liberation:Liberation Mono")

# The wrappers, outermost first when a test needs several.
set(LARKSPIRE_WRAPPER_KEYRING "${PROJECT_SOURCE_DIR}/tests/support/with-keyring.sh")
set(LARKSPIRE_WRAPPER_XVFB "${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh")
set(LARKSPIRE_WRAPPER_PULSE "${PROJECT_SOURCE_DIR}/tests/support/with-pulseaudio.sh")
set(LARKSPIRE_WRAPPER_ORCA "${PROJECT_SOURCE_DIR}/tests/support/with-orca.sh")

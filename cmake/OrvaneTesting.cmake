# Every tests/<area>/tst_*.cpp becomes one QtTest executable and one CTest test.
# Tests that draw with OpenGL or play video are marked GUI: they run one at a
# time (two cores, llvmpipe) and need the Xvfb display that scripts/test provides.
function(orvane_add_qtest name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_GUI)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE LABELS gui)
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# One test per tst_*.cpp file of the calling folder, all linked with LIBS.
function(orvane_glob_tests)
  cmake_parse_arguments(G "GUI" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/helpers/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/helpers/*.h)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    set(gui "")
    if(G_GUI)
      set(gui GUI)
    endif()
    orvane_add_qtest(${name} ${gui} SOURCES ${src} ${helpers} LIBS ${G_LIBS})
  endforeach()
endfunction()

# moc must run again when a globbed header appears, which the moc step does not
# notice by itself (its own stamp only tracks headers it already knew): when the
# source list changed since the last configure, drop the stamp so it reruns.
function(orvane_track_sources target)
  get_target_property(srcs ${target} SOURCES)
  string(REPLACE ";" "\n" content "${srcs}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL "${content}\n")
    file(WRITE ${list_file} "${content}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks what landed there: exactly
# the expected files, and a program that runs from its installed place.
# cmake -DBUILD_DIR=… -DPREFIX=… -DAPP_ID=… -DVERSION=… -P check-install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()

set(expected
  bin/orvane-player
  share/applications/${APP_ID}.desktop
  share/doc/orvane-player/changelog.gz
  share/doc/orvane-player/copyright
  share/doc/orvane-player/fonts-OFL.txt
  share/icons/hicolor/128x128/apps/${APP_ID}.png
  share/icons/hicolor/256x256/apps/${APP_ID}.png
  share/icons/hicolor/48x48/apps/${APP_ID}.png
  share/icons/hicolor/512x512/apps/${APP_ID}.png
  share/icons/hicolor/64x64/apps/${APP_ID}.png
  share/icons/hicolor/scalable/apps/${APP_ID}.svg
  share/man/man1/orvane-player.1.gz
  share/metainfo/${APP_ID}.metainfo.xml)
file(GLOB_RECURSE found RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found_text "${found}")
  string(REPLACE ";" "\n  " expected_text "${expected}")
  message(FATAL_ERROR "installed files:\n  ${found_text}\nexpected:\n  ${expected_text}")
endif()

execute_process(COMMAND "${PREFIX}/bin/orvane-player" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^Orvane Player ${VERSION}\n")
  message(FATAL_ERROR "installed orvane-player --version gave ${rc}: '${out}' '${err}'")
endif()

# The man page is the program's own help: its options must be there.
execute_process(COMMAND gzip -dc "${PREFIX}/share/man/man1/orvane-player.1.gz" OUTPUT_VARIABLE man)
string(REPLACE "\\-" "-" man "${man}")
foreach(option --data-dir --vendor-host --verbose)
  string(FIND "${man}" "${option}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the man page lacks ${option}")
  endif()
endforeach()

# The metadata describes this release.
file(READ "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metadata has no release entry for ${VERSION}")
endif()
file(REMOVE_RECURSE "${PREFIX}")

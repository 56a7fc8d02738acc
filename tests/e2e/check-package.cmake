cmake_minimum_required(VERSION 3.25)
# Builds the Debian package into a fresh folder and checks its contents and its
# dependencies: the libraries found by dpkg-shlibdeps, and a package for every
# Qt Quick module the interface imports (loaded at run time, so no tool sees them).
# cmake -DBUILD_DIR=… -DOUT=… -DAPP_ID=… -DQML_SOURCES=… -DQT_QML_DIR=… -P check-package.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()

execute_process(COMMAND dpkg-deb -c "${debs}" OUTPUT_VARIABLE contents COMMAND_ERROR_IS_FATAL ANY)
foreach(path
    ./usr/bin/orvane-player
    ./usr/share/applications/${APP_ID}.desktop
    ./usr/share/metainfo/${APP_ID}.metainfo.xml
    ./usr/share/man/man1/orvane-player.1.gz
    ./usr/share/icons/hicolor/48x48/apps/${APP_ID}.png
    ./usr/share/icons/hicolor/64x64/apps/${APP_ID}.png
    ./usr/share/icons/hicolor/128x128/apps/${APP_ID}.png
    ./usr/share/icons/hicolor/256x256/apps/${APP_ID}.png
    ./usr/share/icons/hicolor/512x512/apps/${APP_ID}.png
    ./usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
    ./usr/share/doc/orvane-player/copyright
    ./usr/share/doc/orvane-player/changelog.gz)
  string(FIND "${contents}" " ${path}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()

# Debian provides the libraries: none travels inside the package.
if(contents MATCHES "\\.so[. \n]")
  message(FATAL_ERROR "the package bundles a shared library:\n${contents}")
endif()

execute_process(COMMAND dpkg-deb -f "${debs}" Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[a-z0-9][a-z0-9.+-]+" depends_names "${depends}")
# libmpv and the SVG image plug-in (the browse screens' icons) are opened at
# run time, where dpkg-shlibdeps cannot see them.
set(needed libmpv2 libqt6quick6 libqt6svg6)

file(GLOB_RECURSE qml_files "${QML_SOURCES}/*.qml")
foreach(qml ${qml_files})
  file(STRINGS "${qml}" imports REGEX "^import +Qt[A-Za-z0-9.]+")
  foreach(line ${imports})
    string(REGEX REPLACE "^import +(Qt[A-Za-z0-9.]+).*" "\\1" module "${line}")
    string(REPLACE "." "/" module_dir "${module}")
    execute_process(COMMAND dpkg -S "${QT_QML_DIR}/${module_dir}/qmldir"
                    OUTPUT_VARIABLE owner RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "no Debian package holds the QML module ${module} (${qml})")
    endif()
    string(REGEX REPLACE "^([^:]+):.*" "\\1" owner "${owner}")
    list(APPEND needed ${owner})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES needed)
foreach(package ${needed})
  if(NOT package IN_LIST depends_names)
    message(FATAL_ERROR "the package does not depend on ${package}; Depends: ${depends}")
  endif()
endforeach()

# Trailers need yt-dlp, the rest does not: recommended, not required.
execute_process(COMMAND dpkg-deb -f "${debs}" Recommends OUTPUT_VARIABLE recommends COMMAND_ERROR_IS_FATAL ANY)
if(NOT recommends MATCHES "(^|[ ,])yt-dlp([ ,\n]|$)")
  message(FATAL_ERROR "the package does not recommend yt-dlp; Recommends: ${recommends}")
endif()

# What a Debian packager checks first: lintian finds no error.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing (scripts/install-deps installs it)")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error "${debs}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian reports errors:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${OUT}")

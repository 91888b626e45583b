# Installs the build at BUILD into a fresh PREFIX (left for a look afterwards) and checks what
# a user gets there: /Res complete, the desktop entry and icon in the desktop's folders, JPEG
# pictures offered to the editor (when MIME_CACHE), and both programs running from bin/, the
# editor finding the installed resources by itself.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${why}")
endif()

set(res ${PREFIX}/share/verbelo/res)
file(GLOB_RECURSE built RELATIVE ${BUILD}/res ${BUILD}/res/*)
file(GLOB_RECURSE installed RELATIVE ${res} ${res}/*)
list(SORT built)
list(SORT installed)
if(NOT built)
  message(FATAL_ERROR "the build has no resources in ${BUILD}/res")
endif()
if(NOT built STREQUAL installed)
  message(SEND_ERROR "installed resources differ from ${BUILD}/res:\n"
    "built: ${built}\ninstalled: ${installed}")
endif()

foreach(file share/applications/verbelo.desktop share/icons/hicolor/scalable/apps/verbelo.svg)
  if(NOT EXISTS ${PREFIX}/${file})
    message(SEND_ERROR "missing ${PREFIX}/${file}")
  endif()
endforeach()
if(MIME_CACHE)
  file(STRINGS ${PREFIX}/share/applications/mimeinfo.cache jpeg REGEX "^image/jpeg=")
  if(NOT jpeg MATCHES "verbelo\\.desktop")
    message(SEND_ERROR "the MIME cache offers no verbelo for image/jpeg: '${jpeg}'")
  endif()
endif()

# Each run: the program in bin/, its argument, and a text its standard output must hold
# (EXACTLY: be). The editor's help names the folder --res defaults to, which proves that the
# installed program finds the installed resources rather than the build's.
function(expect program argument how text)
  execute_process(COMMAND ${PREFIX}/bin/${program} ${argument} TIMEOUT 30
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}" "${text}" at)
  if(NOT status EQUAL 0 OR (how STREQUAL "EXACTLY" AND NOT out STREQUAL text) OR at EQUAL -1)
    message(SEND_ERROR "${program} ${argument}: status ${status}, expected ${how} '${text}', "
      "printed:\n${out}${err}")
  endif()
endfunction()
expect(verbelo --version EXACTLY "verbelo ${VERSION}\n")
expect(verbelo -h HOLDING "Usage: verbelo ")
# The program names its folder as the system resolves it, links and all.
file(REAL_PATH ${res} resolved)
expect(verbelo --help HOLDING "(default: ${resolved})\n")
expect(verbelo-cli --version EXACTLY "verbelo-cli ${VERSION}\n")
expect(verbelo-cli -h HOLDING "Usage: verbelo-cli ")

# The installed tool reads and writes PNG through the installed codec module: an installed icon
# in, a PNG out.
if(NOT EXISTS ${PREFIX}/lib/verbelo/libverbelo_qtcodecs.so)
  message(SEND_ERROR "missing ${PREFIX}/lib/verbelo/libverbelo_qtcodecs.so")
endif()
file(REMOVE ${PREFIX}/icon-copy.png)
execute_process(COMMAND ${PREFIX}/bin/verbelo-cli --no-limits --png --output ${PREFIX}/icon-copy.png
    ${res}/WQmobile.png
  TIMEOUT 30 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${PREFIX}/icon-copy.png)
  message(SEND_ERROR "the installed verbelo-cli could not copy a PNG: status ${status}\n${out}${err}")
endif()

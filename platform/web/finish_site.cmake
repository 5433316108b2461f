# SPDX-License-Identifier: BSD-2-Clause
# The site's last step (cmake -P): the service worker gets the build's version, a hash of
# the files it keeps, and every file of the site gets its .gz and .br beside it, for static
# hosts that send them as they are (nginx's gzip_static): zopfli's gzip where it is
# installed, else gzip -9, and brotli at its best.
#   -DSITE=dir -DSOURCE=sw.js -DFILES=a,b,... -DZOPFLI=path-or-empty -DGZIP=path -DBROTLI=path
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
foreach(f IN LISTS FILES)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f} ${h}\n")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 QUORV_SITE_VERSION)
configure_file(${SOURCE} ${SITE}/sw.js @ONLY)

foreach(f IN LISTS FILES ITEMS sw.js)
  set(path ${SITE}/${f})
  if(ZOPFLI)
    execute_process(COMMAND ${ZOPFLI} --gzip -c ${path} OUTPUT_FILE ${path}.gz RESULT_VARIABLE r)
  else()
    execute_process(COMMAND ${GZIP} -9 -n -c ${path} OUTPUT_FILE ${path}.gz RESULT_VARIABLE r)
  endif()
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "gzip of ${f} failed")
  endif()
  execute_process(COMMAND ${BROTLI} -q 11 -f -c ${path} OUTPUT_FILE ${path}.br RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "brotli of ${f} failed")
  endif()
endforeach()

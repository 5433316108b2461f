# SPDX-License-Identifier: BSD-2-Clause
# The site's last step (cmake -P): the page (from PAGE) and the service worker get the
# build's version, a hash of the files the worker keeps; the worker gets each file's hash to
# check it by; and every file of the site gets its .gz and .br beside it, for static hosts
# that send them as they are (nginx's gzip_static): zopfli's gzip where it is installed,
# else gzip -9, and brotli at its best.
#   -DSITE=dir -DPAGE=index.html -DSOURCE=sw.js -DFILES=a,b,... -DZOPFLI=path-or-empty
#   -DGZIP=path -DBROTLI=path
string(REPLACE "," ";" FILES "${FILES}")

# A SHA-256 in hex as subresource integrity: "sha256-" and the digest in base64.
function(integrity_of hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(b64 "")
  # 32 bytes: ten groups of three, then two bytes and one '='.
  foreach(at RANGE 0 60 6)
    if(at LESS 60)
      string(SUBSTRING ${hex} ${at} 6 group)
      math(EXPR v "0x${group}")
      set(shifts 18 12 6 0)
    else()
      string(SUBSTRING ${hex} ${at} 4 group)
      math(EXPR v "0x${group} << 2")
      set(shifts 12 6 0)
    endif()
    foreach(s IN LISTS shifts)
      math(EXPR i "(${v} >> ${s}) & 63")
      string(SUBSTRING ${alphabet} ${i} 1 c)
      string(APPEND b64 ${c})
    endforeach()
  endforeach()
  set(${out} "sha256-${b64}=" PARENT_SCOPE)
endfunction()

set(hashes "")
foreach(f IN LISTS FILES)
  if(f STREQUAL "index.html")
    file(SHA256 ${PAGE} h)
  else()
    file(SHA256 ${SITE}/${f} h)
  endif()
  string(APPEND hashes "${f} ${h}\n")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 QUORV_SITE_VERSION)
# The page names its build (the addresses it asks for carry it), then every file's hash
# goes to the service worker, the page's as it is served.
configure_file(${PAGE} ${SITE}/index.html @ONLY)
set(QUORV_SITE_INTEGRITY "{")
foreach(f IN LISTS FILES)
  file(SHA256 ${SITE}/${f} h)
  integrity_of(${h} sri)
  if(f STREQUAL "index.html")
    string(APPEND QUORV_SITE_INTEGRITY "\n  './': '${sri}',")
  endif()
  string(APPEND QUORV_SITE_INTEGRITY "\n  '${f}': '${sri}',")
endforeach()
string(APPEND QUORV_SITE_INTEGRITY "\n}")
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

# Assembles the static site: the page's files, the engine (loader and
# module), the icons, and the service worker with the list of exactly these
# files. Its cache is named by their hash, so a changed site replaces the
# kept one at the next visit, and an unchanged one is never fetched again.
file(REMOVE_RECURSE ${SITE})
file(COPY ${SOURCE}/ DESTINATION ${SITE} PATTERN "sw.js.in" EXCLUDE)
get_filename_component(engine_dir ${ENGINE_JS} DIRECTORY)
file(COPY ${ENGINE_JS} ${engine_dir}/corvane-engine.wasm DESTINATION ${SITE})
file(COPY ${ICONS}/corvane-32.png ${ICONS}/corvane-192.png ${ICONS}/corvane-512.png
  DESTINATION ${SITE}/icons)

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(hashes "")
set(list "")
foreach(f IN LISTS files)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f} ${h}\n")
  string(APPEND list "  \"./${f}\",\n")
endforeach()
string(SHA256 site_hash "${hashes}")
string(SUBSTRING ${site_hash} 0 16 site_hash)
set(CACHE_NAME "corvane-${VERSION}-${site_hash}")
set(PRECACHE "  \"./\",\n${list}")
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)

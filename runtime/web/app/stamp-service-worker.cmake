# Writes APP_DIR/sw.js from TEMPLATE: the list of every file in APP_DIR and a version that
# changes with any file's name or bytes, so that a new build reaches the phones.
# cmake -DAPP_DIR=DIR -DTEMPLATE=sw.js.in -P stamp-service-worker.cmake
file(GLOB_RECURSE names RELATIVE "${APP_DIR}" "${APP_DIR}/*")
list(REMOVE_ITEM names "sw.js")
list(SORT names)
set(digests "")
set(KELO_APP_FILES "")
foreach(name IN LISTS names)
  file(SHA256 "${APP_DIR}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  if(KELO_APP_FILES)
    string(APPEND KELO_APP_FILES ", ")
  endif()
  string(APPEND KELO_APP_FILES "\"${name}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 KELO_APP_VERSION)
configure_file("${TEMPLATE}" "${APP_DIR}/sw.js" @ONLY)

# Finishes a built app folder: copies the manifest, the icons and the service worker's
# registration into APP_DIR, then writes APP_DIR/sw.js with the list of every file there and a
# version that changes with any file's name or bytes, so that a new build reaches the phones.
# Run it after everything else has landed in the folder:
#   cmake -DAPP_DIR=DIR -P runtime/web/app/finish-app-folder.cmake
set(source "${CMAKE_CURRENT_LIST_DIR}")
file(COPY "${source}/manifest.webmanifest" "${source}/register-service-worker.js" DESTINATION "${APP_DIR}")
file(COPY "${source}/icons/icon-192.png" "${source}/icons/icon-512.png" DESTINATION "${APP_DIR}/icons")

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
configure_file("${source}/sw.js.in" "${APP_DIR}/sw.js" @ONLY)

# The libraries of src/ and app/, bottom to top, one folder each, and the libraries each one uses.
# A library links exactly what it uses; scripts/check-includes reads this file and refuses an include
# of a folder that is not the file's own or one it uses, and a third-party header outside
# src/platform/ and src/preview/. THIRD_PARTY names the outside libraries a folder links privately.
#
# quorvel_library(<name> <folder> [USES <name>...] [THIRD_PARTY <target>...])

# platform/: our interfaces over outside libraries, one library per kind.
quorvel_library(platform_base     src/platform/base)
quorvel_library(platform_crypto   src/platform/crypto   USES platform_base THIRD_PARTY OpenSSL::Crypto)
quorvel_library(platform_fs       src/platform/fs       USES platform_crypto THIRD_PARTY CURL::libcurl)
quorvel_library(platform_json     src/platform/json     THIRD_PARTY nlohmann_json::nlohmann_json simdjson::simdjson)
quorvel_library(platform_text     src/platform/text     THIRD_PARTY PkgConfig::ICU)
quorvel_library(platform_xml      src/platform/xml      THIRD_PARTY EXPAT::EXPAT)
quorvel_library(platform_http     src/platform/http     USES platform_crypto THIRD_PARTY CURL::libcurl)
quorvel_library(platform_script   src/platform/script   USES platform_base platform_crypto THIRD_PARTY PkgConfig::MONO)
quorvel_library(platform_java     src/platform/java     USES platform_text THIRD_PARTY quorvel_jni_headers ${CMAKE_DL_LIBS})
quorvel_library(platform_image    src/platform/image    THIRD_PARTY stb)
quorvel_library(platform_notify   src/platform/notify   THIRD_PARTY PkgConfig::DBUS)
quorvel_library(platform_os       src/platform/os)
quorvel_library(platform_speech   src/platform/speech   USES platform_base THIRD_PARTY quorvel_pocketsphinx)
quorvel_library(platform_webview  src/platform/webview USES platform_base THIRD_PARTY PkgConfig::WEBVIEW)
quorvel_library(platform_zstd     src/platform/zstd     USES platform_base THIRD_PARTY PkgConfig::ZSTD)

# Our own engine: scene graph, frame loop, host messages; its UI kinds; where adapters meet it.
quorvel_library(engine            src/engine            USES platform_base)
quorvel_library(engine_ui         src/engine/ui         USES engine)
quorvel_library(engine_services   src/engine/services   USES engine platform_http platform_notify platform_fs platform_json)
# The preview window: the engine's scene drawn with SDL2, OpenGL and Dear ImGui.
quorvel_library(preview           src/preview           USES platform_base engine engine_ui platform_image platform_text THIRD_PARTY PkgConfig::PREVIEW)

# The product.
quorvel_library(logging           src/logging           USES engine platform_fs platform_script platform_text)
quorvel_library(util              src/util              USES logging engine engine_ui platform_crypto platform_fs platform_json platform_os platform_text platform_xml)
quorvel_library(core              src/core              USES util logging engine platform_fs platform_json)
quorvel_library(console           src/console           USES core logging engine_ui)
quorvel_library(timer             src/timer             USES core logging util engine)
quorvel_library(ui                src/ui                USES engine engine_ui)
quorvel_library(net               src/net               USES logging util platform_http)
quorvel_library(cloud_upload      src/net/cloud_upload  USES logging util platform_base platform_crypto platform_fs platform_http platform_json)
quorvel_library(content           src/content           USES core logging util engine platform_crypto platform_fs platform_http platform_json platform_zstd)
quorvel_library(hotfix            src/hotfix            USES core logging net timer util engine engine_ui platform_crypto platform_json platform_script platform_text)
quorvel_library(native            src/native            USES core logging util engine platform_fs platform_http platform_image platform_java platform_json platform_os platform_webview)
quorvel_library(android           src/native/android    USES native core logging util engine engine_services platform_java platform_json platform_notify platform_speech)
quorvel_library(launch            src/launch            USES content core hotfix logging net ui util engine engine_ui engine_services platform_base platform_crypto platform_fs platform_http platform_json platform_text)
quorvel_library(host_api          src/host_api          USES console content core hotfix launch logging native android net cloud_upload timer ui util engine engine_ui engine_services platform_http platform_json platform_script)
quorvel_library(product           src/product           USES console content core host_api hotfix launch logging native android net cloud_upload timer util engine engine_services platform_http platform_script)
# The shell's terminal front end and command line (main.cpp aside, so tests can drive them).
quorvel_library(app               app                   USES product preview console content core hotfix launch native util engine platform_fs platform_http platform_image platform_json platform_text)

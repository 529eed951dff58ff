# Writes the texts of the window's layouts as QT_TRANSLATE_NOOP entries into
# OUT, so lupdate (which cannot read the layouts) collects them under the
# context the window layer looks them up in ("layout"). Run as a script:
#   cmake -DRES=<source>/res -DOUT=<file> -P LayoutTexts.cmake
# Only texts with a character beyond ASCII are taken: the others are names,
# numbers and references (@string/...), never translated.
file(GLOB layouts ${RES}/layout/*.xml ${RES}/menu/*.xml ${RES}/uidef/*.xml)
set(texts)
foreach(file ${layouts} ${RES}/values/string.xml)
  file(READ ${file} xml)
  # Comments may quote attributes; they are not texts.
  string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" xml "${xml}")
  if(file MATCHES "string\\.xml$")
    string(REGEX MATCHALL "[ \t\r\n]value=\"[^\"]*\"" found "${xml}")
  else()
    string(REGEX MATCHALL "[ \t\r\n]([tT][eE][xX][tT]|[tT][iI][pP]|[tT][iI][tT][lL][eE]|[cC][uU][eE][tT][eE][xX][tT])=\"[^\"]*\"" found "${xml}")
  endif()
  foreach(attribute ${found})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\"$" "\\1" text "${attribute}")
    if(text MATCHES "^[ -~]*$")
      continue()
    endif()
    string(REPLACE "&quot;" "\\\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    list(APPEND texts "${text}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES texts)
set(source "// Generated from the layouts by translations/LayoutTexts.cmake; do not edit.\n")
string(APPEND source "#include <QtGlobal>\n\n[[maybe_unused]] static const char* const kLayoutTexts[] = {\n")
foreach(text ${texts})
  string(APPEND source "    QT_TRANSLATE_NOOP(\"layout\", \"${text}\"),\n")
endforeach()
string(APPEND source "};\n")
# Rewritten only when it changes, so nothing depending on it rebuilds.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL source)
  file(WRITE ${OUT} "${source}")
endif()

# Writes a C++ source holding the definition and the icon as byte arrays, which the
# sim OS registers as the module's "TARN" resources 102 and 101, and the module's file
# name.
function(embed_file path symbol out)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexlength)
  math(EXPR size "${hexlength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  set(${out} "extern const unsigned char ${symbol}[] = {\n${bytes}0};\nextern const unsigned int ${symbol}Size = ${size};\n" PARENT_SCOPE)
endfunction()

embed_file("${JSON}" EmbeddedDefinition json_text)
embed_file("${ICON}" EmbeddedIcon icon_text)
# The sim OS places the linked module under the extension's own file name, so that the
# files beside it are looked up under that name too.
set(name_text "extern const char EmbeddedModuleFileName[] = \"${NAME}.mfx\";\n")
file(WRITE "${OUT}.tmp" "// Generated from ${NAME}'s definition and icon.\n${json_text}${icon_text}${name_text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)

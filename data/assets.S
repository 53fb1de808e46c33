/* Embeds the data files of this directory into the read-only data section.
   For each asset NAME: the bytes at ime_asset_NAME and their count in the
   32-bit word ime_asset_NAME_size. The assembler finds the files through the
   include path that CMakeLists.txt gives it (-I of this directory). */

#define IME_CAT2(a, b) a##b
#define IME_CAT(a, b) IME_CAT2(a, b)
#define SYMBOL(name) IME_CAT(__USER_LABEL_PREFIX__, name)

#if defined(__ELF__)
#define READ_ONLY .section .rodata
#else
#define READ_ONLY .section .rdata, "dr"
#endif

#define ASSET(name, file)                                   \
  READ_ONLY;                                                \
  .global SYMBOL(ime_asset_##name);                         \
  .global SYMBOL(ime_asset_##name##_size);                  \
  .balign 16;                                               \
  SYMBOL(ime_asset_##name):                                 \
  .incbin file;                                             \
  .Lend_##name:                                             \
  .byte 0;                                                  \
  .balign 4;                                                \
  SYMBOL(ime_asset_##name##_size):                          \
  .long .Lend_##name - SYMBOL(ime_asset_##name)

ASSET(wubi_dictionary, "wubi_dictionary.txt")
ASSET(pinyin_dictionary, "pinyin_dictionary.txt")
ASSET(character_pinyin, "character_pinyin.bin")
ASSET(traditional, "traditional.bin")
ASSET(command_clip, "command.wav")
ASSET(tray_icon, "tray.ico")
ASSET(program_icon, "program.ico")
ASSET(bar_picture, "bar.bmp")
ASSET(key_0, "clips/key_0.wav")
ASSET(key_1, "clips/key_1.wav")
ASSET(key_2, "clips/key_2.wav")
ASSET(key_3, "clips/key_3.wav")
ASSET(key_4, "clips/key_4.wav")
ASSET(key_5, "clips/key_5.wav")
ASSET(key_6, "clips/key_6.wav")
ASSET(key_7, "clips/key_7.wav")
ASSET(key_8, "clips/key_8.wav")
ASSET(key_9, "clips/key_9.wav")
ASSET(key_dash, "clips/key_dash.wav")
ASSET(key_plus, "clips/key_plus.wav")
ASSET(key_minus, "clips/key_minus.wav")
ASSET(key_times, "clips/key_times.wav")
ASSET(key_divide, "clips/key_divide.wav")
ASSET(key_point, "clips/key_point.wav")
ASSET(key_equals, "clips/key_equals.wav")

#if defined(__ELF__)
  .section .note.GNU-stack, "", @progbits
#endif

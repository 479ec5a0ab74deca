/* A hand-written version record whose translation list holds only English (US) with code page
   1252; a German table is present but not listed. */
__asm__(
    ".pushsection .kmx.version,\"\",%progbits\n"
    "0:\n"
    ".ascii \"KMXVER1\"\n.byte 0\n"
    ".4byte 1f - 0b\n"
    ".4byte 0\n"
    ".4byte 1, 0x04E40409\n"
    ".4byte 2\n"
    ".4byte 0x04B00407, 1\n"
    ".asciz \"FileDescription\"\n.asciz \"unlisted\"\n"
    ".4byte 0x04E40409, 1\n"
    ".asciz \"FileDescription\"\n.asciz \"English only\"\n"
    "1:\n"
    ".popsection\n");

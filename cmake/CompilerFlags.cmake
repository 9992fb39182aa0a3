# Warnings are on in every build; they become errors only where asked
# (SONAVUE_WERROR: the scripts and CI), so distributions' own flags and
# compilers build it.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(SONAVUE_WERROR)
  add_compile_options(-Werror)
endif()

if(SONAVUE_SANITIZE)
  # -O1 with frame pointers: a third of -O0's time, with stacks the reports can still name.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SONAVUE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SONAVUE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

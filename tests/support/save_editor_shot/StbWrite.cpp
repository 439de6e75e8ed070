// The PNG writer for save_editor_shot.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

/* A plugin for qemu-user that counts the guest instructions a program executes, and writes the total to the file
 * named by its argument `output=PATH` when the program ends. A translated block adds its length to the total each
 * time it runs, so the count is exact and repeats for the same input.
 *
 * usage: qemu-ppc -cpu 440ep -plugin count_instructions.so,output=PATH PROGRAM [ARG...]
 *
 * The emulator resolves the functions below when it loads the plugin; they are declared here as its plugin
 * interface, version 1, defines them, since Debian ships no header for it. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef uint64_t plugin_id;
struct qemu_plugin_tb;
enum { INLINE_ADD_U64 = 0 };

typedef void (*block_translated)(plugin_id id, struct qemu_plugin_tb* block);
typedef void (*program_ended)(plugin_id id, void* argument);

size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* block);
void qemu_plugin_register_vcpu_tb_trans_cb(plugin_id id, block_translated callback);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* block, int operation, void* counter,
                                              uint64_t amount);
void qemu_plugin_register_atexit_cb(plugin_id id, program_ended callback, void* argument);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

static uint64_t executed;
static char output[4096];

static void count_block(plugin_id id, struct qemu_plugin_tb* block) {
  (void)id;
  qemu_plugin_register_vcpu_tb_exec_inline(block, INLINE_ADD_U64, &executed, qemu_plugin_tb_n_insns(block));
}

static void write_total(plugin_id id, void* argument) {
  (void)id;
  (void)argument;
  FILE* file = fopen(output, "w");
  if (file == NULL) return;
  fprintf(file, "%llu\n", (unsigned long long)executed);
  fclose(file);
}

__attribute__((visibility("default"))) int qemu_plugin_install(plugin_id id, const void* info, int argc, char** argv) {
  static const char kOption[] = "output=";
  (void)info;
  if (argc != 1 || strncmp(argv[0], kOption, sizeof kOption - 1) != 0) {
    fprintf(stderr, "count_instructions: give output=PATH\n");
    return 1;
  }
  snprintf(output, sizeof output, "%s", argv[0] + sizeof kOption - 1);
  qemu_plugin_register_vcpu_tb_trans_cb(id, count_block);
  qemu_plugin_register_atexit_cb(id, write_total, NULL);
  return 0;
}

/* A plugin for qemu-user that counts the guest instructions that a program executes between two marks, and writes
 * the count to the file named by its argument `output=PATH` when the program ends. A mark is a system call whose first
 * argument is kMark, such as close(kMark), which fails harmlessly; loading and set-up, which may draw random numbers
 * and so vary, stay outside. A translated block adds its length to the total each time it runs, so the count is exact
 * and repeats for the same work. Without marks, the whole program is counted.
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
typedef void (*system_call)(plugin_id id, unsigned int cpu, int64_t number, uint64_t a1, uint64_t a2, uint64_t a3,
                            uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8);

size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* block);
void qemu_plugin_register_vcpu_tb_trans_cb(plugin_id id, block_translated callback);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* block, int operation, void* counter,
                                              uint64_t amount);
void qemu_plugin_register_atexit_cb(plugin_id id, program_ended callback, void* argument);
void qemu_plugin_register_vcpu_syscall_cb(plugin_id id, system_call callback);

enum { kMark = 0x7e10c0de };

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

static uint64_t executed;
static uint64_t window_start;
static uint64_t in_windows;
static int marks;
static char output[4096];

static void count_block(plugin_id id, struct qemu_plugin_tb* block) {
  (void)id;
  qemu_plugin_register_vcpu_tb_exec_inline(block, INLINE_ADD_U64, &executed, qemu_plugin_tb_n_insns(block));
}

static void check_mark(plugin_id id, unsigned int cpu, int64_t number, uint64_t a1, uint64_t a2, uint64_t a3,
                       uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8) {
  (void)id, (void)cpu, (void)number, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8;
  if ((uint32_t)a1 != kMark) return;
  if (marks++ % 2 == 0) {
    window_start = executed;
  } else {
    in_windows += executed - window_start;
  }
}

static void write_total(plugin_id id, void* argument) {
  (void)id;
  (void)argument;
  FILE* file = fopen(output, "w");
  if (file == NULL) return;
  fprintf(file, "%llu\n", (unsigned long long)(marks >= 2 ? in_windows : executed));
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
  qemu_plugin_register_vcpu_syscall_cb(id, check_mark);
  qemu_plugin_register_atexit_cb(id, write_total, NULL);
  return 0;
}

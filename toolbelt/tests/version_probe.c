/* A library that only carries the version record the build gives it. */
int toolbelt_version_probe(void) {
  return 1;
}

# Run by cpack once it has made the package, before it copies it out: the three members of the
# package's ar archive get the mode 0644, as dpkg-deb gives them. cpack gives them the modes its
# umask gave the files it packed, so two builders' packages would differ in those bytes alone.
# Each member's header is 60 bytes, its mode the 8 bytes at 40, its size the 10 at 48; a member
# of odd size is followed by one byte of padding.
find_program(PERL perl REQUIRED)
list(GET CPACK_PACKAGE_FILES 0 deb)
execute_process(COMMAND ${PERL} -e [=[
  open(my $f, "+<", $ARGV[0]) or die "$ARGV[0]: $!";
  binmode $f;
  my $end = -s $f;
  for (my $at = 8; $at < $end; ) {
    seek($f, $at, 0);
    read($f, my $header, 60) == 60 or die "$ARGV[0]: a short member header";
    substr($header, 58, 2) eq "`\n" or die "$ARGV[0]: not an ar member at $at";
    seek($f, $at + 40, 0);
    print $f sprintf("%-8s", "100644");
    my $size = substr($header, 48, 10) + 0;
    $at += 60 + $size + $size % 2;
  }
  close($f) or die "$ARGV[0]: $!";
]=] ${deb} COMMAND_ERROR_IS_FATAL ANY)

! A Fortran caller: the routines are called as subroutines with arguments
! passed by reference.
program fortran_call
  implicit none
  double precision :: ra, dec, eq, gl, gb
  double precision :: air(3), vac(3)
  integer :: n, nbad

  nbad = 0

  ra = 0.0d0
  dec = 0.0d0
  eq = 1950.0d0
  call astgac(ra, dec, eq, gl, gb)
  if (abs(gl - 97.742166d0) > 1.0d-6) nbad = nbad + 1
  if (abs(gb + 60.181026d0) > 1.0d-6) nbad = nbad + 1
  print '(a, 2f14.7)', 'l, b of RA 0, Dec 0 (1950): ', gl, gb

  air = (/ 5000.0d0, 10000.0d0, 6562.8d0 /)
  n = 3
  call astlvc(air, air, n)
  if (abs(air(1) - 5001.39480d0) > 5.0d-6) nbad = nbad + 1
  if (abs(air(2) - 10002.74156d0) > 5.0d-6) nbad = nbad + 1
  if (abs(air(3) - 6564.61290d0) > 5.0d-6) nbad = nbad + 1
  print '(a, 3f14.6)', 'vacuum wavelengths: ', air

  vac = -1.0d0
  n = 0
  call astlvc(air, vac, n)
  if (any(abs(vac + 1.0d0) > 0.0d0)) nbad = nbad + 1

  if (nbad /= 0) then
    print '(a, i0)', 'failed checks: ', nbad
    stop 1
  end if
end program fortran_call
